"""Particle systems in the particle-designer keys: the ball's trail and the smash burst."""
from pack import write_plist_dict


def _common():
    return {
        "angle": 90.0, "angleVariance": 360.0, "blendFuncSource": 770, "blendFuncDestination": 1,
        "emitterType": 0, "gravityx": 0.0, "gravityy": 0.0, "maxRadius": 0.0, "maxRadiusVariance": 0.0,
        "minRadius": 0.0, "radialAccelVariance": 0.0, "radialAcceleration": 0.0,
        "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0, "rotationEnd": 0.0, "rotationEndVariance": 0.0,
        "rotationStart": 0.0, "rotationStartVariance": 0.0, "sourcePositionx": 0.0, "sourcePositiony": 0.0,
        "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0, "tangentialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0, "textureFileName": "fire4x4.png",
        "startColorVarianceRed": 0.0, "startColorVarianceGreen": 0.0, "startColorVarianceBlue": 0.0,
        "startColorVarianceAlpha": 0.0, "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.0,
        "finishColorVarianceBlue": 0.0, "finishColorVarianceAlpha": 0.0,
    }


def ball_effect():
    """A soft additive trail left behind the moving ball; the game recolours it by health."""
    d = _common()
    d.update({
        "maxParticles": 70, "duration": -1.0, "particleLifespan": 0.45, "particleLifespanVariance": 0.15,
        "speed": 10.0, "speedVariance": 6.0, "sourcePositionVariancex": 1.5, "sourcePositionVariancey": 1.5,
        "startParticleSize": 16.0, "startParticleSizeVariance": 4.0,
        "finishParticleSize": 3.0, "finishParticleSizeVariance": 1.0,
        "startColorRed": 0.0, "startColorGreen": 0.14, "startColorBlue": 0.34, "startColorAlpha": 1.0,
        "startColorVarianceBlue": 0.08,
        "finishColorRed": 0.14, "finishColorGreen": 0.18, "finishColorBlue": 0.3, "finishColorAlpha": 0.0,
    })
    return d


def beat_blast():
    """The burst of the smash on the beat: a short additive ring of sparks."""
    d = _common()
    d.update({
        "maxParticles": 400, "duration": 0.15, "particleLifespan": 0.6, "particleLifespanVariance": 0.2,
        "speed": 260.0, "speedVariance": 90.0, "radialAcceleration": -220.0, "radialAccelVariance": 40.0,
        "tangentialAccelVariance": 60.0, "sourcePositionVariancex": 6.0, "sourcePositionVariancey": 6.0,
        "startParticleSize": 18.0, "startParticleSizeVariance": 6.0,
        "finishParticleSize": 4.0, "finishParticleSizeVariance": 2.0,
        "rotationEnd": 180.0, "rotationEndVariance": 90.0,
        "startColorRed": 1.0, "startColorGreen": 0.85, "startColorBlue": 1.0, "startColorAlpha": 1.0,
        "startColorVarianceRed": 0.0, "startColorVarianceGreen": 0.15, "startColorVarianceBlue": 0.0,
        "finishColorRed": 0.55, "finishColorGreen": 0.2, "finishColorBlue": 1.0, "finishColorAlpha": 0.0,
    })
    return d


def write_all(out_dir):
    write_plist_dict(ball_effect(), "%s/BallEffectTest.plist" % out_dir)
    write_plist_dict(beat_blast(), "%s/BeatBlast.plist" % out_dir)
    return ["BallEffectTest.plist", "BeatBlast.plist"]
